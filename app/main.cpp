// murkhollow: the game's program. Everything but this line lives in murk_app (app/Run.h).
#include "app/Run.h"

int main(int argc, char** argv) { return murk::RunFromCommandLine(argc, argv); }
