/*
 * Checks the text that MetricsText makes from a status. Counters and gauges carry their TYPE
 * lines, a record type's quotes and backslashes are escaped in its label, and the reading's
 * numbers are written as gauges. A status with no reading gives NaN and a link that is down.
 */
#include "MetricsText.h"

#include <gtest/gtest.h>

namespace {

TEST(MetricsText, CountersAndGaugesCarryTheirTypesAndValues) {
    TWebStatus s;
    s.Online = true;
    s.Readings = 1234;
    s.BadPackets = 5;
    // A quote and a backslash in the type check label escaping: each is written with a backslash
    // in front.
    s.RecordsByType = {{"Over Freq", 2}, {"Odd \"type\"\\", 1}};
    s.Last = TWebReading{45000, "{}", 60.012, 120.5, -0.003, 0.0007};
    s.MqttQueueDepth = 7;
    s.WebClients = 3;
    const std::string text = MetricsText(s);
    for (const char* expected :
         {"# TYPE ondrix_readings_total counter\nondrix_readings_total 1234\n",
          "ondrix_bad_packets_total 5\n", "ondrix_records_total{type=\"Over Freq\"} 2\n",
          "ondrix_records_total{type=\"Odd \\\"type\\\"\\\\\"} 1\n",
          "# TYPE ondrix_frequency_hertz gauge\nondrix_frequency_hertz 60.012\n",
          "ondrix_voltage_volts 120.5\n", "ondrix_frequency_delta_hertz -0.003\n",
          "ondrix_rocof_hertz_per_second 7e-04\n", "ondrix_link_up 1\n",
          "ondrix_mqtt_queue_depth 7\n", "ondrix_web_clients 3\n"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\nin\n" << text;
    // MQTT off: its drops are not made up.
    EXPECT_EQ(text.find("ondrix_mqtt_dropped"), std::string::npos);
}

TEST(MetricsText, NoReadingYetGivesNaNNotAFalseZero) {
    // A default status has no Last and is not Online, so frequency is NaN and link_up is 0.
    const std::string text = MetricsText(TWebStatus{});
    EXPECT_NE(text.find("ondrix_frequency_hertz NaN\n"), std::string::npos) << text;
    EXPECT_NE(text.find("ondrix_link_up 0\n"), std::string::npos);
}

} // namespace
