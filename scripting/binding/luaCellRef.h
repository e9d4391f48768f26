#pragma once
// One counted reference to an object's liveness cell; copies share the
// cell. For holders that must learn whether an object still exists without
// keeping the object (list positions, parameter lists, borrowing groups).

#include "platform/CObject.h"

#include <utility>

class luaCellRef {
public:
    luaCellRef() = default;
    explicit luaCellRef(CObjectLiveness& cell) : cell_(&cell) { cell_->AddRef(); }
    luaCellRef(const luaCellRef& other) : cell_(other.cell_)
    {
        if (cell_)
            cell_->AddRef();
    }
    luaCellRef& operator=(const luaCellRef& other)
    {
        luaCellRef copy(other);
        std::swap(cell_, copy.cell_);
        return *this;
    }
    ~luaCellRef()
    {
        if (cell_)
            cell_->Release();
    }
    CObjectLiveness* get() const { return cell_; }
    bool IsAlive() const { return cell_ && cell_->IsAlive(); }

private:
    CObjectLiveness* cell_ = nullptr;
};
