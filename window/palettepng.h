#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// An indexed image as a PNG whose pixels take as few bits as its colour
// table needs: 1 for two colours, 2 for four, 4 for sixteen, else 8. Qt
// writes every indexed image with 8; the window's picture, four colours,
// then deflates four times the bytes it needs. Empty, with `failure` set,
// when the encoder fails.
QByteArray palettepng(const QImage& indexed, QString& failure);
