// error_vectors.h — Pagedock's own break and critical-error handlers, in force through the install and every pop-up.
#pragma once

extern "C" {
// Puts IgnoreBreak in vector 23h and FailCriticalError in vector 24h, both in this copy's segment.
void TakeErrorVectors();
// INT 23h: ignores the break, so that DOS goes on with its call.
void IgnoreBreak();
// INT 24h: answers Fail (AL = 3) at once.
void FailCriticalError();
}
