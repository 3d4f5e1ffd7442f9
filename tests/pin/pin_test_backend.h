#pragma once

#include "backend/embedded/embedded_backend.h"

#include <QString>

#include <memory>

// Gives the client a stand-in account service (cheapest hashing cost) keeping
// its sessions in memory.
void addTestAccounts(sorvik::backend::embedded::EmbeddedBackend &client, const QString &dir);
// Makes `email` the signed-in account; returns its user id.
QString signInAccount(const QString &email);
void signOutAccount();
// Keeps the accounts of `client` but makes every query fail, as without a network.
void makeQueriesFail(std::shared_ptr<sorvik::backend::BackendClient> client);
