// The leaderboard server's load test (being written): many clients submitting real replays.
int main() { return 0; }
