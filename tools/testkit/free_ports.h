// Three consecutive free ports on the loopback interface, for a test peer that binds a broker's ports
// itself (the settings name only the first).
#pragma once

namespace testkit {

// The first of three consecutive ports that were free a moment ago; 0 when none were found.
int FreeBrokerBase();

}  // namespace testkit
