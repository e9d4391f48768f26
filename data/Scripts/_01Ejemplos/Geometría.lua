-- Geometría: una estrella de cinco puntas hecha con líneas y un círculo de
-- cuatro arcos, agrupados en un grupo de contornos; el script muestra sus
-- áreas y la caja que los contiene.

-- Una estrella de `puntas` puntas centrada en (cx, cy): vértices alternos
-- en el radio exterior y en el interior, empezando arriba.
local function Estrella(cx, cy, exterior, interior, puntas)
  local contorno = Contour(0.001)
  for i = 0, 2 * puntas do
    local radio = (i % 2 == 0) and exterior or interior
    local angulo = math.pi / 2 + i * math.pi / puntas
    local x = cx + radio * math.cos(angulo)
    local y = cy + radio * math.sin(angulo)
    if i == 0 then
      contorno:AppendPoint(x, y)
    else
      contorno:LineTo(x, y)
    end
  end
  return contorno
end

function Main(carpeta)
  local estrella = Estrella(0, 0, 50, 20, 5)
  local circulo = CreateCircle(120, 0, 25, 0.001, 0)
  if not (estrella.IsClosed and circulo and circulo.IsClosed) then
    MessageBox("No se pudieron construir las figuras.")
    return false
  end

  local figuras = ContourGroup(false)
  figuras:AddTail(estrella)
  figuras:AddTail(circulo)
  local caja = figuras.BoundingBox2D

  MessageBox(string.format(
    "Estrella de 5 puntas (radios 50 y 20): área %.2f\n" ..
    "Círculo de radio 25: área %.2f\n" ..
    "Las dos figuras caben en una caja de %.2f x %.2f",
    estrella.Area, circulo.Area, caja.XLength, caja.YLength))
  return true
end
