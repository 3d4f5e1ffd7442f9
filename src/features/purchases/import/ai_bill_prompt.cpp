/*
 * Holds the fixed instruction that runAiExtraction sends to the AI service together with the model
 * name and the file's bytes. The answer goes to readAiReply, which looks values up by the key
 * names spelled in this text.
 */
#include "features/purchases/import/ai_bill_prompt.h"

namespace sorvik::purchases {

QString aiBillPrompt()
{
    // A key renamed only here would read as missing in the reply reader, which then fills in its
    // default for that field. The reader also accepts nothing but an array at the top level, so
    // the request for a raw array is a requirement.
    return QStringLiteral(
        "You are a professional billing assistant. Extract all line items from this invoice/bill.\n"
        "Return strictly as a raw JSON array of objects without any markdown formatting. Do not wrap it in "
        "```json "
        "blocks. Just the raw array.\n"
        "Each object MUST have exactly these keys (use null, \"\", or 0 if a value is not found on the "
        "invoice):\n"
        "- \"item_name\" (string): The clean name of the product WITHOUT the pack size or volume.\n"
        "- \"quantity\" (number)\n"
        "- \"rate\" (number): The purchase price or rate per unit.\n"
        "- \"mrp\" (number): Maximum Retail Price, if mentioned.\n"
        "- \"gst_rate\" (number): The GST or tax percentage for this item (e.g., 12 or 18).\n"
        "- \"batch_no\" (string): The batch number, if mentioned.\n"
        "- \"expiry_date\" (string): The expiry date, ideally in YYYY-MM or MM/YYYY format.\n"
        "- \"hsn\" (string): HSN/SAC code, if mentioned.\n"
        "\n"
        "Example output:\n"
        "[\n"
        "  {\n"
        "    \"item_name\": \"YUFI ORTHO\",\n"
        "    \"quantity\": 2,\n"
        "    \"rate\": 50.0,\n"
        "    \"mrp\": 65.0,\n"
        "    \"gst_rate\": 5,\n"
        "    \"batch_no\": \"B12345\",\n"
        "    \"expiry_date\": \"10/2027\",\n"
        "    \"hsn\": \"30049099\"\n"
        "  }\n"
        "]\n");
}

} // namespace sorvik::purchases
