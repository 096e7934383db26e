// Fuzz target: the INI store loading any file, reading and changing keys in it and saving it. A
// saved file loads and saves to the same bytes, and a written value reads back as written.
#include <fuzzer/FuzzedDataProvider.h>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/IniFile.h"

namespace {

namespace fs = std::filesystem;

fs::path Folder()
{
    // Saving syncs the file; a memory file system keeps that cheap.
    static const fs::path folder = [] {
        fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path own = base / ("nvx-ini-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(own);
        return own;
    }();
    return folder;
}

std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Stops the run naming the property that did not hold.
void Check(bool holds, int line)
{
    if (holds)
        return;
    std::fprintf(stderr, "property on line %d of %s does not hold\n", line, __FILE__);
    std::abort();
}
#define CHECK(condition) Check((condition), __LINE__)

bool PlainValue(const std::string& text)
{
    for (char c : text)
        if (c < 0x21 || c > 0x7E)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string section = input.ConsumeRandomLengthString(16);
    const std::string key = input.ConsumeRandomLengthString(16);
    const std::string value = input.ConsumeRandomLengthString(32);
    const std::string file = input.ConsumeRemainingBytesAsString();

    const fs::path path = Folder() / "current.ini";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << file;
    }
    nvx::IniFile ini(path);
    CHECK(ini.Load().ok);
    ini.ReadString(section, key, "");
    ini.ReadInteger(section, key, 7);
    ini.ReadBool(section, key, true);
    ini.SectionExists(section);
    ini.WriteString(section, key, value);
    ini.WriteString("Connect", "ComPort", value);
    if (PlainValue(value))
        CHECK(ini.ReadString("Connect", "ComPort", "") == value);
    ini.WriteInteger("formCommon", key, 42);
    CHECK(ini.Save().ok);

    const std::string saved = Bytes(path);
    nvx::IniFile again(path);
    CHECK(again.Load().ok);
    if (PlainValue(value))
        CHECK(again.ReadString("Connect", "ComPort", "") == value);
    CHECK(again.ReadInteger("formCommon", key, 42) == 42);
    CHECK(again.Save().ok);
    CHECK(Bytes(path) == saved);

    again.EraseSection(section);
    return 0;
}
