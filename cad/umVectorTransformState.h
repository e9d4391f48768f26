#pragma once
// A transform of objects by a matrix, pushed after it was applied. Undo
// applies the inverse to the objects still there, Redo the matrix again.
//
// CONTRACT
// - Made through Create, which refuses a matrix without an inverse (a zero
//   scale): the caller then records the change with a modification state.

#include "cad/umVectorUndoRedoState.h"
#include "geometry/geMatrix3.h"

class DZ_EXPORT umVectorTransformState : public umVectorUndoRedoState {
    DECLARE_DYNAMIC(umVectorTransformState)
public:
    // The two matrices.
    static constexpr std::int64_t kMatricesSize = 144;

    // Null when the matrix has no inverse.
    static std::unique_ptr<umVectorTransformState> Create(int descriptionId, const vcCadObjectList& objects,
                                                          const geMatrix3& forward);

    bool Undo(vcDrawingDocument* document) override { return Apply(document, inverse_); }
    bool Redo(vcDrawingDocument* document) override { return Apply(document, forward_); }
    std::int64_t MemorySize() const override { return umVectorUndoRedoState::MemorySize() + kMatricesSize; }

    const geMatrix3& GetForward() const { return forward_; }
    const geMatrix3& GetInverse() const { return inverse_; }

private:
    umVectorTransformState(int descriptionId, const vcCadObjectList& objects, const geMatrix3& forward,
                           const geMatrix3& inverse);
    bool Apply(vcDrawingDocument* document, const geMatrix3& m);

    geMatrix3 inverse_;
    geMatrix3 forward_;
};
