// kelvorn-save: looks into a save storage directory for players and support.
//
//   kelvorn-save show DIR              both copies, the copy the game would use and why
//   kelvorn-save export DIR FILE.json  the record the game would use, as JSON
//   kelvorn-save import DIR FILE.json  writes a JSON record through the save store
#include <CLI/CLI.hpp>
#include <iostream>

#include "commands.hpp"

int main(int argc, char** argv) {
    CLI::App app{"Looks into and repairs the save storage of kelvorn."};
    app.require_subcommand(1);
    std::string storeName = kelvorn::savetool::kStoreName;
    app.add_option("--name", storeName, "the store's name")->capture_default_str();

    std::string directory;
    std::string jsonFile;
    auto* show =
        app.add_subcommand("show", "print both copies, which one is used and why, and the record");
    show->add_option("DIR", directory, "the storage directory")->required();
    auto* exporting = app.add_subcommand("export", "write the record the game would use as JSON");
    exporting->add_option("DIR", directory, "the storage directory")->required();
    exporting->add_option("FILE", jsonFile, "the JSON file to write")->required();
    auto* importing = app.add_subcommand("import", "write a JSON record through the save store");
    importing->add_option("DIR", directory, "the storage directory")->required();
    importing->add_option("FILE", jsonFile, "the JSON file to read")->required();

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& help) {
        return app.exit(help);
    } catch (const CLI::ParseError& error) {
        std::cerr << "kelvorn-save: " << error.what() << " (see --help)\n";
        return 1;
    }

    using namespace kelvorn::savetool;
    // Whatever goes wrong below, the tool says so in one line and fails,
    // never aborts halfway with a trace.
    try {
        if (show->parsed())
            return kelvorn::savetool::show(directory, storeName, std::cout, std::cerr);
        if (exporting->parsed()) {
            return exportRecord(directory, storeName, jsonFile, std::cout, std::cerr);
        }
        return importRecord(directory, storeName, jsonFile, std::cout, std::cerr);
    } catch (const std::exception& error) {
        std::cerr << "kelvorn-save: " << error.what() << "\n";
        return 1;
    }
}
