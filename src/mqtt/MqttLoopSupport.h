#pragma once
// What every loop around libmosquitto needs: a clock for its timeouts and readable errors.
#include <cstdint>
#include <string>

// Milliseconds of the monotonic clock, for timeouts that must not jump with the wall clock.
int64_t MqttSteadyMs();
// The library's text for a return code; for MOSQ_ERR_ERRNO, the system's text for errno.
std::string MqttErrorText(int rc);
