// Writes the fuzzer's seed corpus: small workbooks from libxlsxwriter (shared
// strings, inline strings, numbers, several sheets) into the folder given.
#include <xlsxwriter.h>

#include <string>

namespace {

// Every sheet gets the same cells, so the files differ only in string storage and sheet count.
void write(const std::string &path, bool inlineStrings, int sheets)
{
    lxw_workbook_options options {};
    // In this mode libxlsxwriter writes strings into the cells instead of a shared table. It also
    // flushes each row when a later one begins, so the cells below must be written in row order.
    options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
    lxw_workbook *book = workbook_new_opt(path.c_str(), &options);
    for (int s = 0; s < sheets; ++s) {
        lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
        worksheet_write_string(sheet, 0, 0, "Name", nullptr);
        worksheet_write_string(sheet, 0, 1, "GST", nullptr);
        worksheet_write_string(sheet, 0, 2, "Expiry", nullptr);
        worksheet_write_string(sheet, 1, 0, "\xE0\xA4\x9A\xE0\xA4\xBE\xE0\xA4\xAF \xE2\x82\xB9", nullptr);
        worksheet_write_number(sheet, 1, 1, 0.18, nullptr);
        worksheet_write_number(sheet, 1, 2, 45717, nullptr);
        worksheet_write_string(sheet, 2, 0, "Soap", nullptr);
        worksheet_write_boolean(sheet, 2, 1, 1, nullptr);
        // Rows and columns count from zero, so this is cell AB4: a two-letter column after a long
        // gap.
        worksheet_write_string(sheet, 3, 27, "far", nullptr);
    }
    // Writes the file out and frees the workbook with its sheets.
    workbook_close(book);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    const std::string folder = argv[1];
    write(folder + "/shared.xlsx", false, 1);
    write(folder + "/inline.xlsx", true, 1);
    write(folder + "/two_sheets.xlsx", false, 2);
    return 0;
}
