// A library that is no plug-in: it exports no registration entry.

int NotAnEntry() {
    return 0;
}
