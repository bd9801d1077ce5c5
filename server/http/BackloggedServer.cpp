#include "server/http/BackloggedServer.h"

#include <sys/socket.h>

namespace roulette {

bool BackloggedServer::widenBacklog(int backlog) {
    return ::listen(svr_sock_, backlog) == 0;
}

}  // namespace roulette
