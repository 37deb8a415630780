// The point clouds as other programs read them: NumPy over the body of a
// .ply and a .vtk, their headers parsed in Python, against the .npy of the
// same orbit, bit for bit.
#include "programrun.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using programrun::outcome;
using programrun::run;

// Python's reading: each header parsed line by line, each body by NumPy
// with the types the header names, compared as 64-bit patterns.
constexpr const char* reader = R"(
import sys, numpy
states = numpy.load('orbit.npy')[:, 1:4]
n = len(states)

def header(data, last):
    lines, at = [], 0
    while not lines or lines[-1] != last:
        end = data.index(b'\n', at)
        lines.append(data[at:end].decode('ascii'))
        at = end + 1
    return lines, at

for name, coloured in (('orbit.ply', False), ('coloured.ply', True)):
    data = open(name, 'rb').read()
    lines, at = header(data, 'end_header')
    assert lines[0] == 'ply' and lines[1] == 'format binary_little_endian 1.0', lines
    assert 'element vertex %d' % n in lines, lines
    names = [l.split()[2] for l in lines if l.startswith('property ')]
    types = {'double': '<f8', 'uchar': 'u1'}
    dtype = numpy.dtype([(l.split()[2], types[l.split()[1]]) for l in lines if l.startswith('property ')])
    assert names == (['x', 'y', 'z', 'red', 'green', 'blue'] if coloured else ['x', 'y', 'z']), names
    body = numpy.frombuffer(data, dtype=dtype, offset=at)
    assert len(body) == n and at + n * dtype.itemsize == len(data), (len(body), n)
    xyz = numpy.stack([body['x'], body['y'], body['z']], axis=1)
    assert (xyz.view(numpy.uint64) == states.view(numpy.uint64)).all(), name
    if coloured:
        # --colours grey by --colour-by time: 80 to 240 in each channel,
        # from the first step to the last.
        t = numpy.arange(n) / (n - 1)
        for channel in ('red', 'green', 'blue'):
            assert (abs(body[channel] - (80 + 160 * t)) <= 0.5 + 1e-9).all(), channel

data = open('orbit.vtk', 'rb').read()
lines, at = header(data, 'POINTS %d double' % n)
assert lines[:4] == ['# vtk DataFile Version 3.0', lines[1], 'BINARY', 'DATASET POLYDATA'], lines
points = numpy.frombuffer(data, dtype='>f8', count=3 * n, offset=at).reshape(n, 3)
assert (points.astype('<f8').view(numpy.uint64) == states.view(numpy.uint64)).all()
at += 24 * n
cells = b'\nVERTICES %d %d\n' % (n, 2 * n)
assert data[at:at + len(cells)] == cells
at += len(cells)
vertices = numpy.frombuffer(data, dtype='>i4', offset=at).reshape(-1, 2)
assert len(vertices) == n and (vertices[:, 0] == 1).all() and (vertices[:, 1] == numpy.arange(n)).all()
print('read', n)
)";

// The program writes one orbit four times, as .npy, .vtk and two .ply files, and then a single
// Python process checks them against each other. The .npy is the reference, so an error common to
// all four files would not show here.
TEST(PointCloud, NumpyReadsTheNpysStatesInThePlyAndTheVtk)
{
    // QProcess::execute gives a negative number where Python cannot be started and Python's own
    // status where the import fails. Either way the result is not 0, and the test is skipped, not
    // failed.
    if (QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import numpy")}) != 0)
        GTEST_SKIP() << "no NumPy here (Debian's python3-numpy)";
    QTemporaryDir dir;
    // Each export gets these same options, which is what makes the files comparable. The number of
    // states is 200000 - 10000 = 190000, the count expected at the end.
    const QStringList orbit{"--steps", "200000", "--skip", "10000", "--view", "10,20,30"};
    for (const QStringList& exported :
         {QStringList{"--export", "orbit.npy"}, QStringList{"--export", "orbit.ply"},
          QStringList{"--export", "orbit.vtk"},
          QStringList{"--export", "coloured.ply", "--colour-by", "time", "--colours", "grey"}}) {
        const outcome o = run(exported + orbit, dir.path());
        // An assertion, since the script opens all four files and would otherwise fail on a
        // missing one with a less telling message.
        ASSERT_EQ(o.status, 0) << o.err.toStdString();
    }
    QProcess python;
    // The script opens its files by bare name, so it has to run in the folder the exports were
    // written to.
    python.setWorkingDirectory(dir.path());
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(reader)});
    // Also false where Python did not start. The limit is two minutes.
    ASSERT_TRUE(python.waitForFinished(120000));
    // A failed assert in the script ends Python with a status other than 0 and leaves the
    // traceback on its error output, which is shown here.
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // The script prints this as its last statement, so it shows that the checks were run to the
    // end, and on 190000 states rather than on a short or empty file.
    EXPECT_EQ(python.readAllStandardOutput(), QByteArray("read 190000\n"));
}

} // namespace
