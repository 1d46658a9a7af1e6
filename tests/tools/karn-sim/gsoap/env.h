// The runtime's own global routines (faults, headers), generated from an interface without types.
