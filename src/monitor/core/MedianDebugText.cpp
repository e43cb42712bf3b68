/*
 * Builds the debug listing of one median from the raw and sorted arrays, using only their first N
 * entries. N has to be from 1 to 20, since sorted[N - 1] and the division by N rely on it.
 */
#include "MedianDebugText.h"

#include "FormatSettings.h"
#include "NumberFormat.h"

std::string MedianDebugText(const std::array<float, 20>& raw, const std::array<float, 20>& sorted,
                            int N, float median) {
    const TFormatSettings& fs = UserFormat();
    std::string text = " Raw     Sorted\r\n";
    // The sum is rounded to single precision after every addition, as the average has
    // always been computed.
    float sum = 0;
    for (int i = 0; i < N; ++i) {
        text += FormatFloat("##.000", raw[i], fs) + " - " + FormatFloat("##.000", sorted[i], fs) +
                "\r\n";
        sum = static_cast<float>(static_cast<double>(sum) + static_cast<double>(sorted[i]));
    }
    const float average = static_cast<float>(static_cast<double>(sum) / N);
    // The spread between the lowest and highest sorted value, in mHz: 49.980 to 50.020 Hz gives 40
    // mHz.
    const double rangeMHz =
        (static_cast<double>(sorted[N - 1]) - static_cast<double>(sorted[0])) * 1000.0;
    text += "\r\n";
    text += "Median  = " + FormatFloat("##.000", median, fs) + "\r\n";
    text += "Average = " + FormatFloat("##.000", average, fs) + "\r\n";
    text += "Range   = " + FormatFloat("##", rangeMHz, fs) + " mHz";
    return text;
}
