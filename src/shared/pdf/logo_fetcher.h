#pragma once

#include <QImage>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>

namespace sorvik::pdf {

// Largest logo file read, local or downloaded.
constexpr qint64 kMaxLogoBytes = 8 * 1024 * 1024;
// A logo download gives up after this long, however the server sends it.
constexpr std::chrono::milliseconds kLogoDeadline { 15000 };

// The image at a logo address: a file:// address (the embedded storage; a
// regular file under the size cap, nothing else is opened for reading) or an
// http(s) one (certificates checked, redirects never to plain http, all of
// it within `deadline`).
// A blank address gives a null image; a failed fetch logs "Error fetching
// logo for PDF: " with the error and gives a null image.
QCoro::Task<QImage> fetchLogo(QString address, std::chrono::milliseconds deadline = kLogoDeadline);

} // namespace sorvik::pdf
