/*
 * Keeps a single service pointer, null until one is set; the setter swaps it without deleting the
 * old one, which the caller gets back.
 */
#include "cad/vcContourHandleService.h"

namespace {
vcContourHandleService*& Slot()
{
    static vcContourHandleService* service = nullptr;
    return service;
}
} // namespace

vcContourHandleService* ContourHandleService()
{
    return Slot();
}

vcContourHandleService* SetContourHandleService(vcContourHandleService* service)
{
    vcContourHandleService* previous = Slot();
    Slot() = service;
    return previous;
}
