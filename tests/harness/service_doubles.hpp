#pragma once

#include "command_table.hpp"
#include "harness_context.hpp"

namespace vendrilo {
class ServiceRegistry;
}

namespace vendrilo::harness {

// The program's file and dialog services with the dialogs swapped for doubles, and the
// commands that drive them:
//   {"cmd":"dialogs"}                          every dialog shown: kind, title, text, open,
//                                              answer
//   {"cmd":"answerDialog","kind":k,"value":v}  answers the oldest open dialog of kind k
//                                              ("message", "confirm" true/false, "picker"
//                                              a path or null), or queues v for the next
//   {"cmd":"nativeDialogs","on":true}          shows the real GTK dialogs from now on
// Writes go to the real file system through the program's own file service.
void registerServiceDoubles(ServiceRegistry& services, CommandTable& commands,
                            HarnessContext& context);

}  // namespace vendrilo::harness
