// The rounds of the four queue output threads: each takes the whole queue
// of finished sentences from the alert manager, joins whole sentences into
// the thread's buffer while they fit the budget (4800 bytes), hands the
// rest back to the end of the queue, and writes the buffer with one write
// under the port's lock.
//
// | writer             | queue        | port                         | enabled when                     |
// | WriteAlarmOutput   | alarm port   | port_alarm (0-based)         | open, alarm_com_type 1 or more   |
// | WriteVdrOutput     | VDR          | vdr_port (1-based)           | open, alarm_com_type 2 or more   |
// | WriteInsOutput     | INS          | the effective INS port       | open, alarm_com_type 2 or more   |
// | WriteNP5000Output  | NP5500       | track control entry's port   | port 1..12 and open              |
//
// Sentences taken while the port is not enabled are dropped (the queue must
// not grow without bound) and the drop is written to the diagnostic output,
// at most once a minute per writer with the count since the last line.
//
// Threads: the output threads; the port roles come from
// CurrentOutputRoles().
#pragma once

namespace kovren {

void WriteAlarmOutput(char* buffer, int budget);
void WriteVdrOutput(char* buffer, int budget);
void WriteInsOutput(char* buffer, int budget);
void WriteNP5000Output(char* buffer, int budget);

}  // namespace kovren
