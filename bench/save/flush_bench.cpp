// The cost of saving while the mill turns: flush() against its floor (the
// same system calls on the same bytes), one durable checkpoint, and a frame
// of three flushes with a checkpoint once a second, against the 41.7 ms frame.
//
//   cmake --preset release -B build/release && cmake --build build/release --target save_bench
//   build/release/bench/save/save_bench
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "platform/storage/directory_storage.hpp"
#include "save/keys.hpp"
#include "save/my_file_object.hpp"
#include "save/record_cbor.hpp"
#include "save/record_file.hpp"

namespace {

using kelvorn::save::MyFileObject;
namespace keys = kelvorn::save::keys;

constexpr double kFrameMs = 1000.0 / 24.0;

class BenchClock final : public kelvorn::platform::Clock {
  public:
    double nowMs() const override { return now; }
    std::int64_t unixSeconds() const override { return 0; }
    double now = 0.0;
};

// A storage directory beside the others the machine uses for real files
// (TMPDIR if set), removed afterwards.
class Directory {
  public:
    Directory() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kelvorn-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~Directory() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

// A store holding the record of a player well into the game: about three
// hundred numbers.
struct Playing {
    Playing() : storage(directory.path) {
        MyFileObject::resetRun();
        MyFileObject::useStorage(storage, clock);
        so = MyFileObject::getLocal("kelvorn");
        for (int dish = 0; dish < keys::kDishCount; ++dish) {
            so->data[keys::item(dish)] = dish % 4;
            so->data[keys::check(dish)] = dish % 2;
        }
        for (int chara = 0; chara < keys::kCharaCount; ++chara) {
            so->data[keys::kaihouKelvornFlg(chara)] = 1;
            so->data[keys::checkKelvornFlg(chara)] = 1;
            so->data[keys::talkNum(chara)] = chara + 1;
        }
        for (int extra = 0; extra < 40; ++extra)
            so->data["extra" + std::to_string(extra)] = extra * 1.5;
        so->data[std::string(keys::konaRyou)] = 1234.56;
        so->data[std::string(keys::sozaiNokori)] = 999.5;
        so->flush();
        so->checkpoint();
    }
    ~Playing() { MyFileObject::resetRun(); }

    void grind(double grams) {
        so->data[std::string(keys::sozaiNokori)] = 1000.0 - grams;
        so->flush();
        so->data[std::string(keys::konaRyou)] = grams;
        so->flush();
        so->data[std::string(keys::talkPoint)] = static_cast<std::int32_t>(grams);
        so->flush();
    }

    Directory directory;
    BenchClock clock;
    kelvorn::platform::DirectoryStorage storage;
    std::shared_ptr<MyFileObject> so;
};

// The floor of a flush: the very system calls the store's unsynced replace
// of its primary file makes, on the same bytes, encoded beforehand. Renaming
// over the old file would not do: ext4 then starts writing the new blocks
// back at once (for programs that never sync), which costs several times
// the write, and the store avoids it by swapping the files instead.
class FloorFile {
  public:
    explicit FloorFile(const std::filesystem::path& directory)
        : directory_(directory),
          target_(directory / "floor"),
          temporary_(directory / "floor.tmp") {}

    void replace(const kelvorn::platform::Bytes& bytes) {
        const int fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) std::abort();
        for (std::size_t written = 0; written < bytes.size();) {
            const ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
            if (count <= 0) std::abort();
            written += static_cast<std::size_t>(count);
        }
        if (::close(fd) != 0) std::abort();
        if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) ==
            0) {
            ::unlink(temporary_.c_str());  // the old file, now under the temporary name
        } else if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
            std::abort();
        }
        // The store takes a free-space reading after every write.
        struct statvfs volume {};
        ::statvfs(directory_.c_str(), &volume);
        benchmark::DoNotOptimize(volume.f_bavail);
    }

  private:
    std::filesystem::path directory_;
    std::filesystem::path target_;
    std::filesystem::path temporary_;
};

using Clock = std::chrono::steady_clock;

// A flush against its floor, alternating in the same run so that both meet
// the same state of the disk and the machine.
void FlushAgainstItsFloor(benchmark::State& state) {
    Playing playing;
    FloorFile floor(playing.directory.path);
    double flushSeconds = 0.0;
    double floorSeconds = 0.0;
    double grams = 0.0;
    for (auto _ : state) {
        grams += 0.01;
        playing.so->data[std::string(keys::konaRyou)] = grams;
        const auto start = Clock::now();
        benchmark::DoNotOptimize(playing.so->flush());
        const auto flushed = Clock::now();
        // The same bytes the flush wrote, encoded beforehand: the system calls alone.
        const auto bytes = kelvorn::save::encodeRecordFile(playing.so->data);
        const auto encoded = Clock::now();
        floor.replace(bytes);
        const auto replaced = Clock::now();
        flushSeconds += std::chrono::duration<double>(flushed - start).count();
        floorSeconds += std::chrono::duration<double>(replaced - encoded).count();
    }
    state.counters["flush_us"] = flushSeconds / state.iterations() * 1e6;
    state.counters["floor_us"] = floorSeconds / state.iterations() * 1e6;
    state.counters["ratio"] = flushSeconds / floorSeconds;
    state.counters["record_bytes"] =
        static_cast<double>(kelvorn::save::encodeRecordFile(playing.so->data).size());
}
BENCHMARK(FlushAgainstItsFloor)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// What the checksum adds to a flush: the record encoded with its seal
// against the bare encoding, for the same record.
void EncodeRecord(benchmark::State& state) {
    Playing playing;
    const bool sealed = state.range(0) == 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sealed ? kelvorn::save::encodeRecordFile(playing.so->data)
                                        : kelvorn::save::encodeRecord(playing.so->data));
    }
    state.SetLabel(sealed ? "sealed" : "bare");
}
BENCHMARK(EncodeRecord)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void Checkpoint(benchmark::State& state) {
    Playing playing;
    double grams = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        grams += 0.01;
        playing.grind(grams);
        state.ResumeTiming();
        benchmark::DoNotOptimize(playing.so->checkpoint());
    }
}
BENCHMARK(Checkpoint)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One frame of grinding: three flushes, then the per-frame checkpoint call,
// with the clock running at 24 frames a second (a checkpoint every 24 frames).
void GrindingFrame(benchmark::State& state) {
    Playing playing;
    double grams = 0.0;
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        playing.clock.now += kFrameMs;
        grams += 0.01;
        playing.grind(grams);
        MyFileObject::checkpointDue();
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    const double frameSeconds = seconds / state.iterations();
    state.counters["frame_us"] = frameSeconds * 1e6;
    state.counters["percent_of_frame"] = frameSeconds / (kFrameMs / 1000.0) * 100.0;
}
BENCHMARK(GrindingFrame)->Unit(benchmark::kMicrosecond)->MinTime(5.0);

}  // namespace
