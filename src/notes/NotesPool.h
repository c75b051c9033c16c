#pragma once

class QThreadPool;

namespace velmora
{

// The threads the notes' own background work runs on: the search ahead of the All Notes list
// and the freeing of what an import held. Qt's global pool is left to the painter, which shares
// tall fills among its threads, so that a paint never waits behind this work.
QThreadPool& notesPool();

} // namespace velmora
