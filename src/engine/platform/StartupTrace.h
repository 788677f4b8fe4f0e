#pragma once
// Where start-up time goes, printed on request: with CRITTERDRIVE_STARTUP set (not "0") the
// entry and the backends print one line "startup: PHASE: N ms" on standard error as each phase
// of the way to the first frame ends, so a slow start can be taken apart without a profiler.
// Nothing is measured or printed otherwise, and nothing here changes what the game does.

namespace eng::startup {

/// True when CRITTERDRIVE_STARTUP asks for the phases (read once).
bool enabled();
/// Call first thing in main: prints the CPU time the process spent before main (exec, the dynamic
/// loader, static constructors) and main's stamp on the monotonic clock ("startup: main at N ns"),
/// so a launcher that noted the clock before exec can tell exec to main; starts the phase clock.
void atMain();
/// Ends phase `name` now: prints the time since the previous mark (or atMain).
void mark(const char* name);
/// Prints `ms` as phase `name` without moving the phase clock (a part measured inside a phase).
void report(const char* name, double ms);
/// Prints the time from atMain to now as `name` (the end of the way being timed).
void total(const char* name);
/// The monotonic clock in milliseconds, for timing parts of a phase.
double nowMs();

}  // namespace eng::startup
