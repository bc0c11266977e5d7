#pragma once
// The Hayes hang-up of a call: the escape "+++" with its guard pauses until the modem answers
// "OK" (at most three tries), then "ATH0". It takes from about 2 seconds (the first escape is
// answered) to about 15 (three tries with their 3-second waits) and blocks the calling thread.

#include <functional>

class Port;

// Resumes the line first. giveUp is asked before each try; when it answers true, no further
// escape is tried and the hang-up command still goes out.
void HayesHangUp(Port& line, const std::function<bool()>& giveUp);
