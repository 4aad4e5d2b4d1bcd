// Paints the skin's images, drawn for this project, into a folder at build
// time and lists them in a resource file: skin_painter <folder>. Shapes
// only, no text, so it needs no display and no font.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// One output file: its path relative to the output folder (also its resource name), its pixel
// size, and the function that draws it into a rectangle of that size at the origin.
struct Image {
  const char* name;
  int width;
  int height;
  std::function<void(QPainter&, QRectF)> paint;
};

const QColor kWhite(0xFF, 0xFF, 0xFF);

// The caption buttons: a glyph on a background that shows on hover and press.
void SysButton(QPainter& p, QRectF r, const QColor& background, const std::function<void(QPainter&, QPointF)>& glyph) {
  // A fully transparent background skips the fill and leaves the canvas's transparent pixels, so
  // the normal state shows only the glyph.
  if (background.alpha() > 0) p.fillRect(r, background);
  // Every glyph strokes with the pen set here: white, 1.6 wide, round caps.
  p.setPen(QPen(kWhite, 1.6, Qt::SolidLine, Qt::RoundCap));
  glyph(p, r.center());
}

// A 10-pixel bar one pixel below the centre: on a 28×30 button the centre is (14,15), so the line
// runs from (9,16) to (19,16).
void MinGlyph(QPainter& p, QPointF c) { p.drawLine(QPointF(c.x() - 5, c.y() + 1), QPointF(c.x() + 5, c.y() + 1)); }

void CloseGlyph(QPainter& p, QPointF c) {
  p.drawLine(QPointF(c.x() - 5, c.y() - 5), QPointF(c.x() + 5, c.y() + 5));
  p.drawLine(QPointF(c.x() + 5, c.y() - 5), QPointF(c.x() - 5, c.y() + 5));
}

// A 10×9 outline whose top-left corner lies 5 left of and 4 above the centre.
void MaxGlyph(QPainter& p, QPointF c) { p.drawRect(QRectF(c.x() - 5, c.y() - 4, 10, 9)); }

void RestoreGlyph(QPainter& p, QPointF c) {
  // The front square spans x−5..x+3 and y−2..y+5. The polyline draws the back square's exposed top
  // and right edges and ends at x+3, where it meets the front square's right side.
  p.drawRect(QRectF(c.x() - 5, c.y() - 2, 8, 7));
  p.drawPolyline(QPolygonF({QPointF(c.x() - 2, c.y() - 2), QPointF(c.x() - 2, c.y() - 5), QPointF(c.x() + 5, c.y() - 5),
                            QPointF(c.x() + 5, c.y() + 2), QPointF(c.x() + 3, c.y() + 2)}));
}

// The web home's navigation bar: grey strokes on nothing.
void NavGlyph(QPainter& p, QRectF r, const std::function<void(QPainter&, QPointF)>& glyph) {
  p.setPen(QPen(QColor(0x66, 0x66, 0x66), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  glyph(p, r.center());
}

void ArrowGlyph(QPainter& p, QPointF c, qreal direction) {
  // With direction 1 the tip is at c.x−6 and the arms go back to c.x−1, so the arrow points left
  // (back); −1 mirrors it to point right (forward).
  p.drawLine(QPointF(c.x() - 6 * direction, c.y()), QPointF(c.x() + 6 * direction, c.y()));
  p.drawPolyline(QPolygonF({QPointF(c.x() - 1 * direction, c.y() - 5), QPointF(c.x() - 6 * direction, c.y()),
                            QPointF(c.x() - 1 * direction, c.y() + 5)}));
}

void RefreshGlyph(QPainter& p, QPointF c) {
  // Qt arc angles are in sixteenths of a degree. Starting at 60° and spanning 280° ends at 340°,
  // which leaves an 80° gap at the upper right where the arrowhead sits.
  p.drawArc(QRectF(c.x() - 6, c.y() - 6, 12, 12), 60 * 16, 280 * 16);
  p.drawPolyline(
      QPolygonF({QPointF(c.x() + 1, c.y() - 8), QPointF(c.x() + 4, c.y() - 5), QPointF(c.x() + 0.5, c.y() - 2.5)}));
}

void HomeGlyph(QPainter& p, QPointF c) {
  // The roof peaks 7 above the centre. The walls begin one pixel below the roof's ends and reach
  // the floor 6 below the centre.
  p.drawPolyline(QPolygonF({QPointF(c.x() - 7, c.y()), QPointF(c.x(), c.y() - 7), QPointF(c.x() + 7, c.y())}));
  p.drawPolyline(QPolygonF({QPointF(c.x() - 5, c.y() - 1), QPointF(c.x() - 5, c.y() + 6), QPointF(c.x() + 5, c.y() + 6),
                            QPointF(c.x() + 5, c.y() - 1)}));
}

void SearchGlyph(QPainter& p, QPointF c) {
  // The lens has radius 5 and is centred 1.5 up-left. The handle starts at (c+2.5, c+2.5), 4√2 ≈
  // 5.7 from the lens centre, just outside its edge.
  p.drawEllipse(QPointF(c.x() - 1.5, c.y() - 1.5), 5, 5);
  p.drawLine(QPointF(c.x() + 2.5, c.y() + 2.5), QPointF(c.x() + 7, c.y() + 7));
}

void RoundButton(QPainter& p, QRectF r, const QColor& fill) {
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  // The half-pixel inset keeps the antialiased edge inside the image; the corners have radius 3.
  p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
}

void Tick(QPainter& p, QRectF r, const QColor& colour, qreal width) {
  p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  const qreal w = r.width();
  const qreal h = r.height();
  // The tick is placed by fractions of its rectangle, so one shape fits the 12-pixel check box
  // interior and the 16-pixel badge and status icon.
  p.drawPolyline(QPolygonF({QPointF(r.left() + w * 0.24, r.top() + h * 0.52), QPointF(r.left() + w * 0.43, r.top() + h * 0.70),
                            QPointF(r.left() + w * 0.76, r.top() + h * 0.32)}));
}

// A person's head and shoulders in a circle, with a badge for the state.
void Avatar(QPainter& p, QRectF r, const QColor& badge, bool ok) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xDD, 0xE6, 0xF0));
  p.drawEllipse(r.adjusted(1, 1, -1, -1));
  p.setBrush(QColor(0x8A, 0xA4, 0xC0));
  // The head is 16 across and 10 from the top. The shoulders' ellipse runs from 29 to 55, past a
  // 50-pixel image, so it is intersected with the circle to keep it inside the avatar.
  p.drawEllipse(QRectF(r.center().x() - 8, r.top() + 10, 16, 16));
  QPainterPath shoulders;
  shoulders.addEllipse(QRectF(r.center().x() - 15, r.top() + 29, 30, 26));
  QPainterPath circle;
  circle.addEllipse(r.adjusted(1, 1, -1, -1));
  p.drawPath(shoulders.intersected(circle));
  // The badge is 16×16, one pixel in from the bottom-right corner: on the 50-pixel avatar it spans
  // 33 to 49 on both axes.
  const QRectF mark(r.right() - 17, r.bottom() - 17, 16, 16);
  p.setBrush(badge);
  p.setPen(QPen(kWhite, 1.5));
  p.drawEllipse(mark);
  // A tick marks the ok state and a white cross marks the failed one, drawn with the pen's round
  // caps.
  if (ok) {
    Tick(p, mark, kWhite, 2);
  } else {
    p.setPen(QPen(kWhite, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(mark.center().x() - 3.5, mark.center().y() - 3.5), QPointF(mark.center().x() + 3.5, mark.center().y() + 3.5));
    p.drawLine(QPointF(mark.center().x() + 3.5, mark.center().y() - 3.5), QPointF(mark.center().x() - 3.5, mark.center().y() + 3.5));
  }
}

// A paper plane over a rounded square: the program's logo.
void Logo(QPainter& p, QRectF r) {
  QLinearGradient gradient(r.topLeft(), r.bottomRight());
  gradient.setColorAt(0, QColor(0x4C, 0xC2, 0x5A));
  gradient.setColorAt(1, QColor(0x1F, 0x8F, 0x3A));
  p.setPen(Qt::NoPen);
  p.setBrush(gradient);
  p.drawRoundedRect(r.adjusted(4, 4, -4, -4), 26, 26);
  // The plane's coordinates are written on a 128-unit grid and scaled by s, which is 1 for the
  // 128-pixel logo.
  const qreal s = r.width() / 128;
  QPainterPath plane;
  plane.moveTo(28 * s, 64 * s);
  plane.lineTo(100 * s, 32 * s);
  plane.lineTo(82 * s, 98 * s);
  plane.lineTo(62 * s, 78 * s);
  plane.lineTo(54 * s, 96 * s);
  plane.lineTo(50 * s, 72 * s);
  plane.closeSubpath();
  p.setBrush(kWhite);
  p.drawPath(plane);
  // The fold line is drawn in the gradient's end colour over the white plane, from the notch point
  // (50,72) toward the nose.
  p.setPen(QPen(QColor(0x1F, 0x8F, 0x3A), 3 * s, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(50 * s, 72 * s), QPointF(96 * s, 38 * s));
}

void Warning(QPainter& p, QRectF r) {
  QPainterPath triangle;
  // The triangle's apex is at the top centre, and the base corners are inset half a pixel
  // horizontally and one pixel from the bottom.
  triangle.moveTo(r.center().x(), r.top() + 1);
  triangle.lineTo(r.right() - 0.5, r.bottom() - 1);
  triangle.lineTo(r.left() + 0.5, r.bottom() - 1);
  triangle.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xF5, 0xA6, 0x23));
  p.drawPath(triangle);
  p.setPen(QPen(kWhite, 1.8, Qt::SolidLine, Qt::RoundCap));
  // The stroke and the dot form the exclamation mark: on 16 pixels the stroke runs from y 6 to 9.5
  // and the dot sits at 12.5.
  p.drawLine(QPointF(r.center().x(), r.top() + 6), QPointF(r.center().x(), r.bottom() - 6.5));
  p.drawPoint(QPointF(r.center().x(), r.bottom() - 3.5));
}

void CheckBox(QPainter& p, QRectF r, bool checked) {
  const QRectF box = r.adjusted(1.5, 1.5, -1.5, -1.5);
  // The checked box is filled with the same colour as its border, with a white tick on top; the
  // unchecked box is white with a grey border.
  p.setPen(QPen(checked ? QColor(0x36, 0x7F, 0xE0) : QColor(0xAA, 0xAA, 0xAA), 1));
  p.setBrush(checked ? QColor(0x36, 0x7F, 0xE0) : kWhite);
  p.drawRoundedRect(box, 2, 2);
  if (checked) Tick(p, box, kWhite, 1.8);
}

std::vector<Image> Images() {
  // hot lightens and down darkens with alpha 0x33 over whatever the title bar shows beneath; the
  // close button uses opaque colours instead.
  const QColor none(0, 0, 0, 0);
  const QColor hot(0xFF, 0xFF, 0xFF, 0x33);
  const QColor down(0, 0, 0, 0x33);
  const QColor close_hot(0xE8, 0x11, 0x23);
  const QColor close_down(0xB0, 0x0C, 0x1A);
  // The folder part of each name becomes a subfolder of the output folder and the same path inside
  // the resource list.
  return {
      {"SysBtn/btn_min_nor.png", 28, 30, [=](QPainter& p, QRectF r) { SysButton(p, r, none, MinGlyph); }},
      {"SysBtn/btn_min_hot.png", 28, 30, [=](QPainter& p, QRectF r) { SysButton(p, r, hot, MinGlyph); }},
      {"SysBtn/btn_min_down.png", 28, 30, [=](QPainter& p, QRectF r) { SysButton(p, r, down, MinGlyph); }},
      {"SysBtn/btn_max_nor.png", 28, 30, [=](QPainter& p, QRectF r) { SysButton(p, r, none, MaxGlyph); }},
      {"SysBtn/btn_max_hot.png", 28, 30, [=](QPainter& p, QRectF r) { SysButton(p, r, hot, MaxGlyph); }},
      {"SysBtn/btn_max_down.png", 28, 30, [=](QPainter& p, QRectF r) { SysButton(p, r, down, MaxGlyph); }},
      {"SysBtn/btn_restore_nor.png", 28, 30, [=](QPainter& p, QRectF r) { SysButton(p, r, none, RestoreGlyph); }},
      {"SysBtn/btn_restore_hot.png", 28, 30, [=](QPainter& p, QRectF r) { SysButton(p, r, hot, RestoreGlyph); }},
      {"SysBtn/btn_restore_down.png", 28, 30, [=](QPainter& p, QRectF r) { SysButton(p, r, down, RestoreGlyph); }},
      {"SysBtn/btn_close_nor.png", 28, 30, [=](QPainter& p, QRectF r) { SysButton(p, r, none, CloseGlyph); }},
      {"SysBtn/btn_close_hot.png", 28, 30, [=](QPainter& p, QRectF r) { SysButton(p, r, close_hot, CloseGlyph); }},
      {"SysBtn/btn_close_down.png", 28, 30, [=](QPainter& p, QRectF r) { SysButton(p, r, close_down, CloseGlyph); }},
      {"Button/btn_normal.png", 60, 30, [](QPainter& p, QRectF r) { RoundButton(p, r, QColor(0x37, 0xBA, 0x0C)); }},
      {"Button/btn_hot.png", 60, 30, [](QPainter& p, QRectF r) { RoundButton(p, r, QColor(0x45, 0xCC, 0x18)); }},
      {"Button/btn_disabled.png", 60, 30, [](QPainter& p, QRectF r) { RoundButton(p, r, QColor(0xB4, 0xB4, 0xB4)); }},
      {"CheckBox/checkbox.png", 15, 15, [](QPainter& p, QRectF r) { CheckBox(p, r, false); }},
      {"CheckBox/checkbox_checked.png", 15, 15, [](QPainter& p, QRectF r) { CheckBox(p, r, true); }},
      {"Logo/128.png", 128, 128, Logo},
      {"User/ok.png", 50, 50, [](QPainter& p, QRectF r) { Avatar(p, r, QColor(0x37, 0xBA, 0x0C), true); }},
      {"User/fail.png", 50, 50, [](QPainter& p, QRectF r) { Avatar(p, r, QColor(0xD9, 0x3B, 0x3B), false); }},
      {"System/ok.png", 16, 16,
       [](QPainter& p, QRectF r) {
         p.setPen(Qt::NoPen);
         p.setBrush(QColor(0x37, 0xBA, 0x0C));
         p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
         Tick(p, r, kWhite, 1.8);
       }},
      {"System/warning.png", 16, 16, Warning},
      {"WebHome/back.png", 24, 24,
       [](QPainter& p, QRectF r) { NavGlyph(p, r, [](QPainter& q, QPointF c) { ArrowGlyph(q, c, 1); }); }},
      {"WebHome/forward.png", 24, 24,
       [](QPainter& p, QRectF r) { NavGlyph(p, r, [](QPainter& q, QPointF c) { ArrowGlyph(q, c, -1); }); }},
      {"WebHome/refresh.png", 24, 24, [](QPainter& p, QRectF r) { NavGlyph(p, r, RefreshGlyph); }},
      {"WebHome/home.png", 24, 24, [](QPainter& p, QRectF r) { NavGlyph(p, r, HomeGlyph); }},
      {"WebHome/search.png", 24, 24, [](QPainter& p, QRectF r) { NavGlyph(p, r, SearchGlyph); }},
      {"Other/img_blank.png", 120, 120,
       [](QPainter& p, QRectF r) {
         p.fillRect(r, QColor(0xF2, 0xF2, 0xF2));
         p.setPen(QPen(QColor(0xCC, 0xCC, 0xCC), 2));
         p.drawRect(QRectF(r.width() * 0.25, r.height() * 0.3, r.width() * 0.5, r.height() * 0.4));
         p.drawEllipse(QPointF(r.width() * 0.4, r.height() * 0.43), 5, 5);
       }},
  };
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: skin_painter <folder>\n");
    return 2;
  }
  // fromLocal8Bit decodes the argument in the system locale's encoding.
  const QDir out(QString::fromLocal8Bit(argv[1]));
  QFile qrc(out.filePath(QStringLiteral("skin_images.qrc")));
  // Exit code 1 means the folder could not be created or the list file could not be opened; code 2
  // is kept for bad usage.
  if (!out.mkpath(QStringLiteral(".")) || !qrc.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
  QTextStream list(&qrc);
  list << "<RCC>\n  <qresource prefix=\"/skin\">\n";
  for (const Image& image : Images()) {
    // Premultiplied ARGB filled with transparent, so every pixel left unpainted stays fully
    // transparent in the PNG.
    QImage canvas(image.width, image.height, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
      // The painter's scope closes before the save, so painting has ended when the PNG is written.
      QPainter painter(&canvas);
      painter.setRenderHint(QPainter::Antialiasing);
      image.paint(painter, QRectF(0, 0, image.width, image.height));
    }
    const QString name = QString::fromLatin1(image.name);
    // Creates the image's subfolder, such as SysBtn, before the save needs it.
    out.mkpath(QFileInfo(out.filePath(name)).path());
    // A failed save ends the run with 1 at that image.
    if (!canvas.save(out.filePath(name), "PNG")) return 1;
    // The names are relative, so the resource file must stay beside the images. With the prefix
    // /skin, an image is reached as :/skin/SysBtn/btn_min_nor.png.
    list << "    <file>" << name << "</file>\n";
  }
  // The closing tags are written only after every image has been saved.
  list << "  </qresource>\n</RCC>\n";
  return 0;
}
