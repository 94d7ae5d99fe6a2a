#include "career/CareerHost.h"

#include "engine/core/Log.h"

void CareerHost::Null::showOk(const std::string& text) { engine::Log::info("Message: ", text); }
