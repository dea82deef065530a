// Open connections kept for the next identical connect. Listing a large schema opens and closes
// a connection per object; handing back the same connection spares a server handshake (or, for
// SQLite, reading the schema anew) each time. Nothing else changes: a connection is kept only
// while it is in its just-connected state, and is checked before it is used again, so a server
// that went away still shows as a failed connect. A connection handed on is first reset to a
// fresh session (DriverConnection::resetSession), so nothing of its last user's state carries over;
// handed back to the owner it served last, only what that owner changed is undone
// (DriverConnection::resumeSession). An empty owner is nobody's: its connections are always reset.
#pragma once

#include <memory>
#include <string>

#include "Driver.h"

namespace kt4client {

// An idle connection opened with exactly these parameters, or null; one that served owner last
// comes first.
std::unique_ptr<DriverConnection> takeIdleConnection(const ConnectParams& params,
                                                     const std::string& owner);
// Keeps connection, which served owner, for a later identical connect when it can be reused;
// otherwise closes it.
void keepIdleConnection(const ConnectParams& params, const std::string& owner,
                        std::unique_ptr<DriverConnection> connection);

// True when nothing has arrived on an idle connection's socket. A server that stopped, restarted
// or dropped the session closes the socket (often after a farewell message), which makes it
// readable; so a quiet socket needs no round trip to be trusted, and a readable one is checked
// with a round trip by the driver.
bool idleSocketIsQuiet(int socket);

}  // namespace kt4client
