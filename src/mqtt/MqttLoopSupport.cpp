/*
 * Helpers every libmosquitto loop needs: a monotonic millisecond clock, and error text that
 * resolves MOSQ_ERR_ERRNO through errno.
 */
#include "MqttLoopSupport.h"

#include <mosquitto.h>

#include <cerrno>
#include <chrono>
#include <cstring>

int64_t MqttSteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string MqttErrorText(int rc) {
    if (rc == MOSQ_ERR_ERRNO)
        return std::strerror(errno);
    return mosquitto_strerror(rc);
}
