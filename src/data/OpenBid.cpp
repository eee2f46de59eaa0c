#include "data/OpenBid.h"

#include <utility>

OpenBid::OpenBid(QString bidFilePath, QString workFilePath)
    : bidFilePath_(std::move(bidFilePath)), workFilePath_(std::move(workFilePath)) {}

bool OpenBid::Connect() { return dm.OpenBidDatabase(workFilePath_); }

void OpenBid::LoadInfo() { LoadBidInfo(info, dm, workFilePath_); }

bool OpenBid::ConnectAndLoad() {
    if (!Connect()) return false;
    LoadInfo();
    return true;
}
