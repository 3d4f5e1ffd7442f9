// libFuzzer target: any bytes through the XLSX reader must end in rows or
// a message, never a crash, a leak or a hang.
#include "shared/xlsx/xlsx_reader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    // Small caps keep each run quick; the code paths are the same.
    sorvik::xlsx::Limits limits;
    limits.maxPartBytes = 4 * 1024 * 1024;
    limits.maxCells = 100000;
    const sorvik::xlsx::ReadResult result = sorvik::xlsx::readFirstSheet(bytes, limits);
    if (!result.ok() && !result.rows.isEmpty())
        __builtin_trap(); // a failed read never hands over rows
    return 0;
}
