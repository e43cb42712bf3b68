/*
 * Produces the clock and number texts that triggers stamp on events, always in MachineFormat, and
 * joins an event's six fields into one record line.
 */
#include "TriggerText.h"

#include "Clock.h"
#include "DateTimeFormat.h"
#include "FormatSettings.h"
#include "NumberFormat.h"

std::string TriggerDateText(bool useUTC) {
    return FormatDateTime("mm/dd/yy", CurrentTime(useUTC), MachineFormat());
}

std::string TriggerTimeText(bool useUTC) {
    return FormatDateTime("hh:nn:ss", CurrentTime(useUTC), MachineFormat());
}

std::string TriggerNumberText(const char* picture, double value) {
    return FormatFloat(picture, value, MachineFormat());
}

// Empty fields keep their commas, so {d,s,e,"1.00","",Step+} gives "d,s,e,1.00,,Step+" and the
// columns stay aligned.
std::string JoinTriggerFields(const TTriggerFields& fields) {
    std::string line = fields[0];
    for (std::size_t i = 1; i < fields.size(); ++i) {
        line += ',';
        line += fields[i];
    }
    return line;
}
