/* A library the launcher's check must find missing: it is built in a folder
 * the loader does not search, and its user carries no path to it. */
int HiddenProbeValue(void) { return 7; }
