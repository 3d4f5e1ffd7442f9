// libFuzzer target: any answer text through the purchase reply reader must
// end in lines, listed problems or a message, never a crash, a leak or a
// hang.
#include "features/purchases/import/ai_reply_rows.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const sorvik::purchases::PurchaseImportReading reading = sorvik::purchases::readAiReply(text, 1);
    if (!reading.ok() && (!reading.rows.isEmpty() || !reading.problems.isEmpty()))
        __builtin_trap(); // a failed reading hands over nothing
    if (reading.refusedRows > reading.problems.size())
        __builtin_trap(); // every refused line names its value
    return 0;
}
