// Fuzz target: a firmware file the user chooses (Intel HEX text). Whatever the text, the reader
// either refuses it with a message or gives consecutive rows from key 0000, never both.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "firmware/FirmwareFile.h"
#include "tests/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const nvx::FirmwareFileRows file = nvx::ParseFirmwareFile(text);
    CHECK(file.Accepted() != file.rows.empty());
    for (std::size_t i = 0; i < file.rows.size(); ++i) {
        const nvx::FirmwareRow& row = file.rows[i];
        CHECK(row.key == i);
        CHECK(nvx::RowKeyText(row).size() == 4);
        for (int column = 0; column < 16; ++column)
            CHECK(nvx::RowByteText(row, column).size() == 2);
    }
    return 0;
}
