#pragma once

// A TCP socket listening on a free port of 127.0.0.1; -1 on failure.
int ListenOnLoopback(int backlog);
// The local port of a bound socket; 0 on failure.
int PortOf(int fd);
