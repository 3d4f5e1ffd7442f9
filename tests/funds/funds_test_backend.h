#pragma once

#include <QString>

// A fresh embedded backend on a temporary folder, installed as the process-wide client.
void installTestBackend(const QString &dir);
// A client whose every query fails, as without a network.
void installFailingBackend();
// A `companies` row; returns its id.
QString createTestCompany(const QString &name, const QString &ownerId = {});
