#pragma once

// A TCP socket bound to a free port on 127.0.0.1, listening with the backlog when it is above 0
// (bound but not listening, it refuses connections). Gives the descriptor and fills in the port;
// -1 and port 0 when any step fails.
int openLoopbackSocket(int& port, int backlog = 0);
