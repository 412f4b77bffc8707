// murkhollow-server: the online leaderboard that replays every submitted game before keeping it.
#include "server/ServerMain.h"

int main(int argc, char** argv) { return murk::server::ServerFromCommandLine(argc, argv); }
