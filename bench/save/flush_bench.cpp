// The cost of saving while the mill turns: flush() against a bare write and
// rename of the same bytes, one durable checkpoint, and a frame of three
// flushes with a checkpoint once a second, against the 41.7 ms frame.
//
//   cmake --preset release -B build/release && cmake --build build/release --target save_bench
//   build/release/bench/save/save_bench
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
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

// What a flush cannot do without: write the bytes to a new file and rename it over the old.
void bareWriteAndRename(const std::filesystem::path& directory,
                        const kelvorn::platform::Bytes& bytes) {
    const auto temporary = directory / "bare.tmp";
    const auto target = directory / "bare";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        std::abort();
    }
    ::close(fd);
    std::rename(temporary.c_str(), target.c_str());
}

using Clock = std::chrono::steady_clock;

void FlushAgainstBareWrite(benchmark::State& state) {
    Playing playing;
    double flushSeconds = 0.0;
    double bareSeconds = 0.0;
    double grams = 0.0;
    for (auto _ : state) {
        grams += 0.01;
        playing.so->data[std::string(keys::konaRyou)] = grams;
        const auto start = Clock::now();
        benchmark::DoNotOptimize(playing.so->flush());
        const auto flushed = Clock::now();
        // The same bytes the flush wrote, encoded beforehand: the write alone.
        const auto bytes = kelvorn::save::encodeRecordFile(playing.so->data);
        const auto encoded = Clock::now();
        bareWriteAndRename(playing.directory.path, bytes);
        const auto written = Clock::now();
        flushSeconds += std::chrono::duration<double>(flushed - start).count();
        bareSeconds += std::chrono::duration<double>(written - encoded).count();
    }
    state.counters["flush_us"] = flushSeconds / state.iterations() * 1e6;
    state.counters["bare_us"] = bareSeconds / state.iterations() * 1e6;
    state.counters["ratio"] = flushSeconds / bareSeconds;
    state.counters["record_bytes"] =
        static_cast<double>(kelvorn::save::encodeRecordFile(playing.so->data).size());
}
BENCHMARK(FlushAgainstBareWrite)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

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
