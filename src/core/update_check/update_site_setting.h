#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace sorvik::update {

// The update site is a setting read at run time, never part of the build:
// the SORVIK_UPDATE_SITE environment variable, else the key "update_site" of
// the user's configuration file. Nothing set means no update check. The
// address is never logged.
std::optional<QUrl> updateSiteFromSettings();

// "<user config folder>/sorvik-erp/config.ini".
QString userConfigFilePath();

// The address as an update site: an https address, or plain http to this
// machine (a local test server). Anything else gives nothing. A trailing "/"
// is dropped so that the feed path can be appended.
std::optional<QUrl> acceptedUpdateSite(const QString &address);

// The same rule for an address the site redirects to: https, or plain http
// to this machine.
bool isAcceptedUpdateAddress(const QUrl &url);

} // namespace sorvik::update
