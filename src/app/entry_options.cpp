/*
 * Sorts the entry arguments in one pass into option values and the rest, then looks for a link in
 * the rest only. A link given as the value of an option is therefore not taken as the link to
 * open.
 */
#include "app/entry_options.h"

#include "app/deep_link_relay.h"

namespace sorvik {

namespace {

struct ValueOption
{
    QLatin1String name;
    // A pointer to the member to fill, so one loop serves every row of the table.
    std::optional<QString> EntryOptions::*value;
    const char *missing; // the problem when the value is missing
};

} // namespace

EntryOptions readEntryOptions(const QStringList &arguments)
{
    const ValueOption options[] = {
        { QLatin1String("--data-dir"), &EntryOptions::dataDir,
            "--data-dir needs the folder to keep the data in." },
        { QLatin1String("--server"), &EntryOptions::server,
            "--server needs the address of the shop's database server." },
    };
    EntryOptions read;
    QStringList rest;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const ValueOption *matched = nullptr;
        std::optional<QString> value;
        for (const ValueOption &option : options) {
            if (argument == option.name) {
                // In this form the value is a separate argument, and ++i consumes it. In
                // "--data-dir --server x" the first option gets no value, and "--server" is still
                // read as an option in the next round.
                matched = &option;
                // The next argument, unless it is another option.
                if (i + 1 < arguments.size() && !arguments.at(i + 1).startsWith(QLatin1String("--")))
                    value = arguments.at(++i);
            } else if (argument.startsWith(option.name + QLatin1Char('='))) {
                matched = &option;
                // For "--server=db" the name has 8 characters, so the value starts at index 9:
                // "db".
                value = argument.mid(option.name.size() + 1);
            }
            if (matched)
                break;
        }
        if (!matched) {
            rest << argument;
            continue;
        }
        // A blank value counts as missing. Only the first such problem is kept, and reading goes
        // on.
        if (!value || value->trimmed().isEmpty()) {
            if (read.problem.isEmpty())
                read.problem = QString::fromLatin1(matched->missing);
            continue;
        }
        // The first of an option given twice counts.
        if (!(read.*(matched->value)))
            read.*(matched->value) = matched->value == &EntryOptions::server ? value->trimmed() : *value;
    }
    read.link = deepLinkFromArguments(rest);
    return read;
}

} // namespace sorvik
