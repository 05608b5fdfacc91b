// Small helpers of the screens: the connectivity probe.
#pragma once

class Util {
  public:
    // True when the device reports the network reachable (mobile data or a local network);
    // logs which it is.
    static bool InternetConnection();
};
