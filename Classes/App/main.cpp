#include <csignal>
#include <cstring>

#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Log.h"

int main(int, char**) {
    mixlo::registerRuntimeClasses();
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    int received = 0;
    sigwait(&signals, &received);
    return 0;
}
