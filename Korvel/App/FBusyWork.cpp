#include "FBusyWork.h"

#include "CKorvelView.h"

FBusyWork::FBusyWork(CKorvelView& view, const char*) : view(view) {}

FBusyWork::~FBusyWork() = default;
