#pragma once

#include <QString>

// A fresh embedded backend on a temporary folder with a stand-in account
// service, installed as the process-wide client.
void installTestBackend(const QString &dir);
// Closes it again (before its folder goes).
void uninstallTestBackend();
// Makes `email` the signed-in account; returns its user id.
QString signInAccount(const QString &email);
void signOutAccount();
// Keeps the accounts but makes every query fail, as without a network.
void makeQueriesFail();
// A `companies` row owned by `ownerId`; returns its id.
QString createTestCompany(const QString &name, const QString &ownerId);
