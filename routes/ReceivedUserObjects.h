// User objects that another system sends as proprietary sentences on an
// NMEA input: "$PKVRS" makes a symbol, line or area (the fields of a line
// file's S record: kind, colour number, latitude, N/S, longitude, E/W; the
// name from column 40 of the prepared text), and the "$PKVRP" sentences
// after a stored line are its points. Kind 100 removes every object
// received so (ids 200000..209999); kinds from 101 are stored in that id
// range (less 100), the others from 20001.
//
// Threads: main thread only.
#pragma once

#include <string>
#include <string_view>

namespace kovren {

// The sentence as the NMEA input prepares it for this handler: commas
// become blanks, an empty field becomes "0", blanks inside a field become
// underscores. The line's end (CR, LF, "*hh") is not part of it.
std::string PrepareUserDataSentence(std::string_view raw);

// Stores one received "$PKVRS" or "$PKVRP" sentence (raw, commas kept).
// True when it stored an object or a point, or removed the received
// objects.
bool ReceiveUserDataSentence(std::string_view raw);

// Makes the sentence input hand "$PKVRS"/"$PKVRP" to ReceiveUserDataSentence.
void InstallUserDataReception();

// Forgets the open point sequence (tests; a new input).
void ResetReceivedUserObjects();

}  // namespace kovren
