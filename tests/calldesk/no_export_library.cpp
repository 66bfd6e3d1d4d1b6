// A library in CallDesk's place that lacks the entry, for the host's "#003".
extern "C" __attribute__((visibility("default"))) int CallDeskWithoutEntry()
{
    return 0;
}
