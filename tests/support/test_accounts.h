#pragma once

#include "backend/backend_client.h"
#include "backend/embedded/embedded_backend.h"

#include <QString>

#include <memory>

namespace sorvik::test {

// Gives the client a stand-in account service (cheapest hashing cost) keeping
// its sessions in memory.
void addTestAccounts(backend::embedded::EmbeddedBackend &client, const QString &dir);
// Makes `email` the signed-in account of the installed client (signing it up
// on first use); returns its user id.
QString signInAccount(const QString &email);
void signOutAccount();
// The password of every account signInAccount() makes.
QString testAccountPassword();
// Keeps the accounts of `client` but makes every query fail, as without a network.
void makeQueriesFail(std::shared_ptr<backend::BackendClient> client);

} // namespace sorvik::test
