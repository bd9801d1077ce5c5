/*
 * Listens again on httplib's own socket, which must already be bound.
 */
#include "server/http/BackloggedServer.h"

#include <sys/socket.h>

namespace roulette::server {

bool BackloggedServer::widenBacklog(int backlog) {
    return ::listen(svr_sock_, backlog) == 0;
}

}  // namespace roulette::server
