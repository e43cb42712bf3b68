#pragma once
// What a live page shows of the status apart from the readings, folded into one text: the
// server sends a status message only when this changes, so a page keeps up with the link,
// the counters, the active triggers and the read-outs' alarm colours without a status
// message on every batch.
#include "WebStatus.h"

#include <string>

std::string LiveStatusKey(const TWebStatus& status);
