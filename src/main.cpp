// Start-up is not written yet; this keeps the program target building meanwhile.
int main() { return 0; }
