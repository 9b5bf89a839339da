// The second client program: the same client with its own profile and the functions of client/variant.
#include "client/app/client_main.h"
#include "client/variant/build_profile.h"

int main(int argc, char** argv) { return RunClient(kHalcyraProfile, argc, argv); }
