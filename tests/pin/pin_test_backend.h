#pragma once

#include <QString>

// A fresh embedded backend on a temporary folder with a stand-in account
// service, installed as the process-wide client.
void installTestBackend(const QString &dir);
// Makes `email` the signed-in account; returns its user id.
QString signInAccount(const QString &email);
void signOutAccount();
// A `companies` row owned by `ownerId`; returns its id.
QString createTestCompany(const QString &name, const QString &ownerId);
