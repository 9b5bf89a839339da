// The first client program.
#include "client/app/client_main.h"
#include "client/variant/build_profile.h"

int main(int argc, char** argv) { return RunClient(kQuorvane2Profile, argc, argv); }
