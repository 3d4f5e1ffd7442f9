#!/usr/bin/env bash
# The co_return check passes on the real tree and fails, naming the file and
# line, on each co_return planted in a copy that QCoro would move out of
# something that outlives the call: a member, a dereferenced cache, a
# static, a static member, a non-const reference. Locals, explicit copies,
# const references and a local named like another function's reference
# stay accepted.
source "$(dirname "${BASH_SOURCE[0]}")/planted_faults.sh"
check="$root/scripts/check-coroutine-returns.sh"
start_planting "src"

# name | file that gets the function | its text | expected: the refused line, 0 accepted
cases=(
  "a member|shared/platform/file_open_dialog_recording.cpp|QCoro::Task<QString> planted()\n{\n    co_return m_answer;\n}|3"
  "a member's field|shared/platform/file_open_dialog_recording.cpp|QCoro::Task<int> planted()\n{\n    co_return this->m_offered.size;\n}|3"
  "a dereferenced cache|core/bill_settings_service.cpp|QCoro::Task<QJsonObject> planted()\n{\n    co_return *cachedSettings;\n}|3"
  "a static member|core/bill_settings_service.cpp|QCoro::Task<std::optional<QJsonObject>> planted()\n{\n    co_return cachedSettings;\n}|3"
  "a function's static|core/money.cpp|QCoro::Task<QString> planted()\n{\n    static QString last;\n    co_return last;\n}|4"
  "a non-const reference|core/money.cpp|QCoro::Task<QString> planted(QString &kept)\n{\n    co_return kept;\n}|3"
  "a reference to a member|core/money.cpp|QCoro::Task<QString> planted()\n{\n    auto &kept = m_kept;\n    co_return kept;\n}|4"
  "a local|core/money.cpp|QCoro::Task<QString> planted()\n{\n    QString made;\n    co_return made;\n}|0"
  "a local moved out of its optional|core/money.cpp|QCoro::Task<QString> planted()\n{\n    std::optional<QString> row;\n    co_return std::move(*row);\n}|0"
  "a copy of a member|shared/platform/file_open_dialog_recording.cpp|QCoro::Task<QString> planted()\n{\n    co_return QString(m_answer);\n}|0"
  "a const reference|core/money.cpp|QCoro::Task<QString> planted(const QString &kept)\n{\n    co_return kept;\n}|0"
  "a local named like another function's reference|features/reports/gst_reports.cpp|QCoro::Task<int> planted()\n{\n    int groups = 0;\n    co_return groups;\n}|0"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name file text expected <<<"$row"
  plant "$name" "$file" "$text" "$expected"
done

finish_planting "coroutine returns"
